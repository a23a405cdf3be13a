; Tavok demo: the settings screen (T10, mode 10). Loading the script runs its
; start, which names the page's entry. The page sets the text speed, lists
; the installed faces in a font chooser (the messages take the face chosen)
; and opens the engine's settings dialog for everything else.
top:
    cfg.settings_screen 0, page
    end
page:
    lay.load 260, "Scenario\system\panel.mgr"
    lay.pos 260, 150, 120
    lay.text 260, 30, 30, 22, 2, "文字の速さ　　　　　　書体"  ; one text line a layer
    lay.load 261, "Scenario\system\button.mgr"
    lay.pos 261, 180, 190
    lay.text 261, 56, 9, 22, 1, "ゆっくり"
    lay.load 262, "Scenario\system\button.mgr"
    lay.pos 262, 180, 240
    lay.text 262, 67, 9, 22, 1, "ふつう"
    lay.load 263, "Scenario\system\button.mgr"
    lay.pos 263, 180, 290
    lay.text 263, 67, 9, 22, 1, "はやい"
    lay.load 265, "Scenario\system\button.mgr"
    lay.pos 265, 420, 290
    lay.text 265, 56, 9, 22, 1, "環境設定"
    lay.load 264, "Scenario\system\button.mgr"
    lay.pos 264, 300, 410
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
    hook.on 265, 0, rest265
    hook.on 265, 1, lit265
    hook.on 265, 2, dialog
    hook.on 264, 0, rest264
    hook.on 264, 1, lit264
    hook.on 264, 2, back
    cfg.font_chooser 1, 420, 190            ; gone again when the screen is left
idle:
    wait 100, 0
    cfg.setting 3, 0, 0                     ; the face follows the chooser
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
; The settings dialog opens on its text page, and this screen is the text
; page's: while the dialog runs the entry is taken away (the label at the
; script's first byte stands for none), else the command would come back here.
dialog:
    cfg.settings_screen 0, top
    settings.text
    cfg.settings_screen 0, page
    cfg.font_chooser 1, 420, 190            ; the face the dialog may have chosen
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
rest265: lay.cell 265, 1
    end
lit265: lay.cell 265, 2
    end
rest264: lay.cell 264, 1
    end
lit264: lay.cell 264, 2
    end
