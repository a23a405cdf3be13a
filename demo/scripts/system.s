; Tavok demo: the system script ("Scenario\system.msc"). It runs once at
; start-up, configures the engine and enters the title mode.
.include "setup.inc"
    mode 1
    end
