; One message with a speaker name, ruby, a gaiji, an inline wait, a line that
; ends in a hanging mark, and a page wait; the scene goes on once it closes.
    msg.window 1, 40, 440, 24, 1, 1, 1, 1
    msg.name 0, 0, 40, 400, 20, 2, 2
    msg.show 1, "【太郎】<漢字,かんじ>と\g12の\w300テストですね。続きはここで終わり。\nページ２"
    assign s1 = 1
    end
