; Tavok demo: the system script. It runs once at start-up, configures the
; engine and enters the title mode.
    cfg.title "Tavok demo"
    cfg.script 1, "Scenario\title.msc"      ; mode 1: the title screen
    cfg.script 2, "Scenario\game.msc"       ; game mode
    cfg.folder 0, "save"                    ; save files go to ./save
    ; Colour pairs: text and shadow (1 white on dark grey, 2 yellow, 3 light blue).
    cfg.colour 1, 255, 255, 255, 40, 40, 40
    cfg.colour 2, 255, 230, 120, 40, 40, 40
    cfg.colour 3, 160, 200, 255, 20, 20, 60
    cfg.line_layout 24, 3                   ; 24 full-width characters, 3 lines
    cfg.name_marks "【", "】", "＠", 1
    mode 1
    end
