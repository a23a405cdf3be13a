; Tavok demo: the system-menu script (T3). Routine 0 is the in-game menu
; (a right click or C in the game): quick save and load, the save and load
; screens, the backlog, the settings screen, back to the title, quit, back.
; Routines 1 and 2 ask before going to the title or quitting (also from the
; menu bar and the window's close button); routine 3 asks before a save
; screen overwrites a slot; routine 5 (Shift, the menu bar's jump item) jumps
; to the first unread message. A routine without an entry would start this
; script from its top, end, and leave the menu mode with nothing on screen.
    cfg.sysmenu_entry 0, menu
    cfg.sysmenu_entry 1, titleAsk
    cfg.sysmenu_entry 2, quitAsk
    cfg.sysmenu_entry 3, overwrite
    cfg.sysmenu_entry 5, toUnread
    end

; The menu: layers 271..274 on the left, 276..279 on the right, 275 below.
menu:
    lay.load 270, "Scenario\system\panel.mgr"
    lay.pos 270, 150, 120
    lay.text 270, 202, 20, 24, 2, "メニュー"
    lay.load 271, "Scenario\system\button.mgr"
    lay.pos 271, 170, 180
    lay.text 271, 20, 9, 22, 1, "クイックセーブ"
    hook.on 271, 0, rest271
    hook.on 271, 1, lit271
    hook.on 271, 2, quickSave
    lay.load 272, "Scenario\system\button.mgr"
    lay.pos 272, 170, 230
    lay.text 272, 20, 9, 22, 1, "クイックロード"
    hook.on 272, 0, rest272
    hook.on 272, 1, lit272
    hook.on 272, 2, quickLoad
    lay.load 273, "Scenario\system\button.mgr"
    lay.pos 273, 170, 280
    lay.text 273, 67, 9, 22, 1, "セーブ"
    hook.on 273, 0, rest273
    hook.on 273, 1, lit273
    hook.on 273, 2, saveScreen
    lay.load 274, "Scenario\system\button.mgr"
    lay.pos 274, 170, 330
    lay.text 274, 67, 9, 22, 1, "ロード"
    hook.on 274, 0, rest274
    hook.on 274, 1, lit274
    hook.on 274, 2, loadScreen
    lay.load 276, "Scenario\system\button.mgr"
    lay.pos 276, 430, 180
    lay.text 276, 45, 9, 22, 1, "バックログ"
    hook.on 276, 0, rest276
    hook.on 276, 1, lit276
    hook.on 276, 2, backlogScreen
    lay.load 277, "Scenario\system\button.mgr"
    lay.pos 277, 430, 230
    lay.text 277, 78, 9, 22, 1, "設定"
    hook.on 277, 0, rest277
    hook.on 277, 1, lit277
    hook.on 277, 2, settingsScreen
    lay.load 278, "Scenario\system\button.mgr"
    lay.pos 278, 430, 280
    lay.text 278, 56, 9, 22, 1, "タイトル"
    hook.on 278, 0, rest278
    hook.on 278, 1, lit278
    hook.on 278, 2, toTitle
    lay.load 279, "Scenario\system\button.mgr"
    lay.pos 279, 430, 330
    lay.text 279, 78, 9, 22, 1, "終了"
    hook.on 279, 0, rest279
    hook.on 279, 1, lit279
    hook.on 279, 2, toQuit
    lay.load 275, "Scenario\system\button.mgr"
    lay.pos 275, 300, 410
    lay.text 275, 67, 9, 22, 1, "もどる"
    hook.on 275, 0, rest275
    hook.on 275, 1, lit275
    hook.on 275, 2, close
menuIdle:
    wait 3600000, 0
    jump menuIdle
quickSave:
    sysmenu.close                           ; back in the game: the save is taken there
    quicksave
    end
quickLoad:
    sysmenu.close
    quickload
    end
saveScreen:
    sysmenu.close
    mode 5
    end
loadScreen:
    sysmenu.close
    mode 6
    end
backlogScreen:
    sysmenu.close
    mode 4                                  ; the backlog (backlog.s, or in the window)
    end
settingsScreen:
    sysmenu.close
    mode 10
    end
toTitle:
    sysmenu.open 1                          ; asks first, as the menu bar does
    end
toQuit:
    sysmenu.open 2
    end
close:
    sysmenu.close
    end

; Routines 1 and 2: a question with はい and いいえ.
titleAsk:
    call askPanel
    lay.text 270, 118, 60, 24, 2, "タイトルに戻りますか？"
    hook.on 271, 2, titleYes
    jump menuIdle
titleYes:
    mode 1                                  ; closes the menu and ends the story
    end
quitAsk:
    call askPanel
    lay.text 270, 166, 60, 24, 2, "終了しますか？"
    hook.on 271, 2, quitYes
    jump menuIdle
quitYes:
    quit
    end
askPanel:
    lay.load 270, "Scenario\system\panel.mgr"
    lay.pos 270, 150, 120
    lay.load 271, "Scenario\system\button.mgr"
    lay.pos 271, 300, 250
    lay.text 271, 78, 9, 22, 1, "はい"
    hook.on 271, 0, rest271
    hook.on 271, 1, lit271
    lay.load 272, "Scenario\system\button.mgr"
    lay.pos 272, 300, 300
    lay.text 272, 67, 9, 22, 1, "いいえ"
    hook.on 272, 0, rest272
    hook.on 272, 1, lit272
    hook.on 272, 2, close
    return

overwrite:
    lay.load 270, "Scenario\system\panel.mgr"
    lay.pos 270, 150, 120
    lay.text 270, 40, 60, 24, 2, "上書きしますか？"
    lay.load 271, "Scenario\system\button.mgr"
    lay.pos 271, 300, 250
    lay.text 271, 78, 9, 22, 1, "はい"
    hook.on 271, 0, rest271
    hook.on 271, 1, lit271
    hook.on 271, 2, overwriteYes
    lay.load 272, "Scenario\system\button.mgr"
    lay.pos 272, 300, 300
    lay.text 272, 67, 9, 22, 1, "いいえ"
    hook.on 272, 0, rest272
    hook.on 272, 1, lit272
    hook.on 272, 2, close
    jump menuIdle
overwriteYes:
    sysmenu.close                           ; back in the save screen
    slot.save_pending
    end

; Routine 5: the scene runs fast past what was read and the first unread
; message waits on screen, with the pictures and music of that point.
toUnread:
    jump.unread
    sysmenu.close                           ; the story goes on from there
    end
rest271: lay.cell 271, 1
    end
lit271: lay.cell 271, 2
    end
rest272: lay.cell 272, 1
    end
lit272: lay.cell 272, 2
    end
rest273: lay.cell 273, 1
    end
lit273: lay.cell 273, 2
    end
rest274: lay.cell 274, 1
    end
lit274: lay.cell 274, 2
    end
rest275: lay.cell 275, 1
    end
lit275: lay.cell 275, 2
    end
rest276: lay.cell 276, 1
    end
lit276: lay.cell 276, 2
    end
rest277: lay.cell 277, 1
    end
lit277: lay.cell 277, 2
    end
rest278: lay.cell 278, 1
    end
lit278: lay.cell 278, 2
    end
rest279: lay.cell 279, 1
    end
lit279: lay.cell 279, 2
    end
