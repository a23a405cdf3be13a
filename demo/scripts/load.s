; Tavok demo: the load screen (T5, mode 6). Saved games are not there yet:
; the screen says so, and its button (or a right click) goes back.
    lay.load 250, "Scenario\system\panel.mgr"
    lay.pos 250, 150, 120
    lay.text 250, 40, 120, 24, 2, "セーブデータはまだありません。"  ; one text line a layer
    lay.load 251, "Scenario\system\button.mgr"
    lay.pos 251, 300, 400
    lay.text 251, 67, 9, 22, 1, "もどる"
    hook.on 251, 0, rest
    hook.on 251, 1, lit
    hook.on 251, 2, back
idle:
    wait 3600000, 0
    jump idle
back:
    mode 100                                ; back where the screen was opened
    end
rest: lay.cell 251, 1
    end
lit: lay.cell 251, 2
    end
