; Tavok demo: the title mode script (T1): the title picture, the game's name
; written on a translucent band, the music, and a click starts the game.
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
    lay.text 2, 150, 100, 20, 3, "クリックではじまります"
    lay.opacity 2, 0
    lay.opacity_anim 2, 100, 800            ; the band fades in
    snd.music "Scenario\sound\bgm.ogg", 1, 500
    wait 3600000, 1                         ; an hour, unless a click cuts it short
    mode 2                                  ; start the game
    end
