; Tavok demo: the edit-mode system script ("system_edit.msc" beside the
; Scenario folder), loaded instead of the system script by "/S", "/P" and
; "/E". It goes straight into the game and marks the run as unattended, so
; the first scene skips the lines that wait for clicks, ends by itself and an
; "/S" run writes its screenshot.
.include "../scripts/setup.inc"
    assign g90 = 1
    mode 2
    end
