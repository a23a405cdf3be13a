; Tavok demo: the game script (T2). It puts the message window's auto and
; skip buttons up (group 2: they show and hide with the window) and loads the
; first scene into the scene thread T7, which runs once this script has
; ended. A click on a button sends this thread to the button's routine; it
; runs again after every load, so the buttons come back with a saved game.
    assign s1 = 0                           ; s1: scenes seen
    lay.load 23, "Scenario\system\small.mgr"  ; auto (the A key clicks it)
    lay.pos 23, 560, 444
    lay.text 23, 24, 6, 16, 1, "オート"
    hook.on 23, 0, restAuto
    hook.on 23, 1, litAuto
    hook.on 23, 2, autoButton
    hook.on 23, 3, autoRuns
    hook.role 23, 2
    lay.load 24, "Scenario\system\small.mgr"  ; skip (Ctrl clicks it)
    lay.pos 24, 664, 444
    lay.text 24, 16, 6, 16, 1, "スキップ"
    hook.on 24, 0, restSkip
    hook.on 24, 1, litSkip
    hook.on 24, 2, skipButton
    hook.on 24, 3, skipRuns
    hook.role 24, 3
    scene "Scenario\scene01.msc"
    end

; A started mode triggers its button, which then stays lit (a triggered hook
; does not react to the pointer); the engine clears the trigger when the mode
; ends, and the leave routine dims the button again.
autoButton:
    auto.start
    hook.trigger 23, 1
    end
skipButton:
    skip.start
    hook.trigger 24, 1
    end
autoRuns: lay.cell 23, 2
    end
skipRuns: lay.cell 24, 2
    end
restAuto: lay.cell 23, 1
    end
litAuto: lay.cell 23, 2
    end
restSkip: lay.cell 24, 1
    end
litSkip: lay.cell 24, 2
    end
