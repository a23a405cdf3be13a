; Tavok demo: the settings screen (T10, mode 10). Loading the script runs its
; start, which names the page's entry; the page changes the text speed.
    cfg.settings_screen 0, page
    end
page:
    lay.load 260, "Scenario\system\panel.mgr"
    lay.pos 260, 150, 120
    lay.text 260, 40, 40, 28, 2, "設定：文字の速さ"    ; one text line a layer
    lay.load 261, "Scenario\system\button.mgr"
    lay.pos 261, 300, 250
    lay.text 261, 56, 9, 22, 1, "ゆっくり"
    lay.load 262, "Scenario\system\button.mgr"
    lay.pos 262, 300, 300
    lay.text 262, 67, 9, 22, 1, "ふつう"
    lay.load 263, "Scenario\system\button.mgr"
    lay.pos 263, 300, 350
    lay.text 263, 67, 9, 22, 1, "はやい"
    lay.load 264, "Scenario\system\button.mgr"
    lay.pos 264, 300, 420
    lay.text 264, 67, 9, 22, 1, "もどる"
    hook.on 261, 0, rest261
    hook.on 261, 1, lit261
    hook.on 261, 2, slow
    hook.on 262, 0, rest262
    hook.on 262, 1, lit262
    hook.on 262, 2, normal
    hook.on 263, 0, rest263
    hook.on 263, 1, lit263
    hook.on 263, 2, fast
    hook.on 264, 0, rest264
    hook.on 264, 1, lit264
    hook.on 264, 2, back
idle:
    wait 3600000, 0
    jump idle
slow:
    cfg.setting 0, 0, 9                     ; the text speed setting
    jump idle
normal:
    cfg.setting 0, 0, 5
    jump idle
fast:
    cfg.setting 0, 0, 0
    jump idle
back:
    mode 100
    end

rest261: lay.cell 261, 1
    end
lit261: lay.cell 261, 2
    end
rest262: lay.cell 262, 1
    end
lit262: lay.cell 262, 2
    end
rest263: lay.cell 263, 1
    end
lit263: lay.cell 263, 2
    end
rest264: lay.cell 264, 1
    end
lit264: lay.cell 264, 2
    end
