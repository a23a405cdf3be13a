; System script: runs to its end during start-up. It names the game script
; and enters game mode, which loads the game script into T2 and runs its
; first turn at once.
    cfg.title "e2e flow scene"
    cfg.script 2, "Scenario\game.msc"
    mode 2
    end
