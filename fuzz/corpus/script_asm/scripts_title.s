; Tavok demo: the title mode script (T1). For now the title only counts a
; moment and starts the game; the title picture and menu come with the
; picture layers.
.label start 1
start:
    wait 500, 1                             ; half a second, a click cuts it short
    mode 2                                  ; start the game
    end
