; Tavok demo: the edit-mode system script ("system_edit.msc" beside the
; Scenario folder), loaded instead of the system script by "/S", "/P" and
; "/E". It goes straight into the game, so an unattended "/S" run plays the
; first scene and writes its screenshot.
.include "../scripts/setup.inc"
    mode 2
    end
