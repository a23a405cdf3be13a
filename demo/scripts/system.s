; Tavok demo: the system script ("Scenario\system.msc"). It runs once at
; start-up, configures the engine and enters the title mode.
.include "setup.inc"
    assign g90 = 0                          ; g90: 1 in an unattended "/S" run
    assign g91 = 0                          ; g91: 1 once the opening movie has played
    mode 1
    end
