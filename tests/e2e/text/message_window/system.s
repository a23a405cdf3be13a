; System script of the message-window game: colours, line layout, kinsoku,
; name marks, the gaiji folder; then game mode.
    cfg.title "e2e message window"
    cfg.colour 1, 255, 255, 255, 0, 0, 0
    cfg.colour 2, 255, 224, 96, 64, 32, 0
    cfg.line_layout 12, 4
    cfg.kinsoku 0, 0, "。、」"
    cfg.name_marks "【", "】", "／", 1
    cfg.folder 2, "gaiji"
    cfg.script 2, "Scenario\game.msc"
    mode 2
    end
