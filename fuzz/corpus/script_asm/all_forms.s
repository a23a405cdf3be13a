; test
.entry start 1
start:
    assign s5 = 10
    assign g3 += rnd(6)
loop:
    if s5 > 0 jump body
    jump done
body:
    assign s5 -= 1
    call sub
    jump loop
sub:
    wait 100, 1
    return
done:
    msg.show 1, "「こんにちは」\n{ff 00}""q""{{x"
    hook.on 5, 2, loop
    hook.on 5, 7
    parallel 1, start, 1, 0
    snd.music "bgm\a.ogg", 1, @textSpeed
    lay.pos op(103), @characterVoiceVolume(3), op(4, 7)
    .bytes 07 08
    end
