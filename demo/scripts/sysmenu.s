; Tavok demo: the system-menu script (T3). Routine 0 is the in-game menu
; (a right click or C in the game): quick save, quick load, the save and load
; screens, back. Routine 3 asks before a save screen overwrites a slot.
    cfg.sysmenu_entry 0, menu
    cfg.sysmenu_entry 3, overwrite
    end

menu:
    lay.load 270, "Scenario\system\panel.mgr"
    lay.pos 270, 150, 120
    lay.text 270, 40, 30, 24, 2, "メニュー"
    lay.load 271, "Scenario\system\button.mgr"
    lay.pos 271, 300, 200
    lay.text 271, 20, 9, 22, 1, "クイックセーブ"
    hook.on 271, 0, rest271
    hook.on 271, 1, lit271
    hook.on 271, 2, quickSave
    lay.load 272, "Scenario\system\button.mgr"
    lay.pos 272, 300, 250
    lay.text 272, 20, 9, 22, 1, "クイックロード"
    hook.on 272, 0, rest272
    hook.on 272, 1, lit272
    hook.on 272, 2, quickLoad
    lay.load 273, "Scenario\system\button.mgr"
    lay.pos 273, 300, 300
    lay.text 273, 67, 9, 22, 1, "セーブ"
    hook.on 273, 0, rest273
    hook.on 273, 1, lit273
    hook.on 273, 2, saveScreen
    lay.load 274, "Scenario\system\button.mgr"
    lay.pos 274, 300, 350
    lay.text 274, 67, 9, 22, 1, "ロード"
    hook.on 274, 0, rest274
    hook.on 274, 1, lit274
    hook.on 274, 2, loadScreen
    lay.load 275, "Scenario\system\button.mgr"
    lay.pos 275, 300, 400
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
close:
    sysmenu.close
    end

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
