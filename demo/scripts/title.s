; Tavok demo: the title mode script (T1): the title picture, the game's name
; written on a translucent band, the music, and the title menu: four buttons
; that light up under the pointer (or when chosen with the arrow keys) and
; start the game, open the load screen, open the settings screen or quit.
; The first time, an opening movie comes before it.
.label start 1
start:
    if g91 == 1 jump title                  ; the opening plays once a run
    assign g91 = 1
    fx.movie "Scenario\movie\opening.mpg", 1   ; a click skips it
title:
    lay.load 1, "Scenario\title\title.mgr"  ; 24-bit night landscape
    lay.load 2, "Scenario\title\banner.mgr" ; 32-bit translucent band
    lay.pos 2, 140, 190
    lay.text 2, 140, 28, 48, 2, "夕焼けの丘"
    lay.opacity 2, 0
    lay.opacity_anim 2, 100, 800            ; the band fades in
    snd.music "Scenario\sound\bgm.ogg", 1, 500
    ; The menu: layers 30..33, each button's label written onto both its cells.
    lay.load 30, "Scenario\system\button.mgr"
    lay.pos 30, 300, 360
    lay.text 30, 45, 9, 22, 1, "はじめから"
    lay.load 31, "Scenario\system\button.mgr"
    lay.pos 31, 300, 410
    lay.text 31, 45, 9, 22, 1, "つづきから"
    lay.load 32, "Scenario\system\button.mgr"
    lay.pos 32, 300, 460
    lay.text 32, 78, 9, 22, 1, "設定"
    lay.load 33, "Scenario\system\button.mgr"
    lay.pos 33, 300, 510
    lay.text 33, 78, 9, 22, 1, "終了"
    ; leave: the resting cell, over: the lit cell, click: where T1 goes on.
    hook.on 30, 0, rest30
    hook.on 30, 1, lit30
    hook.on 30, 2, newGame
    hook.on 31, 0, rest31
    hook.on 31, 1, lit31
    hook.on 31, 2, loadGame
    hook.on 32, 0, rest32
    hook.on 32, 1, lit32
    hook.on 32, 2, settings
    hook.on 33, 0, rest33
    hook.on 33, 1, lit33
    hook.on 33, 2, quitGame
idle:
    wait 3600000, 0                         ; the buttons move T1 on
    jump idle

newGame:
    mode 2                                  ; start the game
    end
loadGame:
    mode 6                                  ; the load screen (load.s)
    jump idle
settings:
    mode 10                                 ; the settings screen (settings.s)
    jump idle
quitGame:
    quit
    end

; The hook routines: each runs once when the pointer enters or leaves.
rest30: lay.cell 30, 1
    end
lit30: lay.cell 30, 2
    end
rest31: lay.cell 31, 1
    end
lit31: lay.cell 31, 2
    end
rest32: lay.cell 32, 1
    end
lit32: lay.cell 32, 2
    end
rest33: lay.cell 33, 1
    end
lit33: lay.cell 33, 2
    end
