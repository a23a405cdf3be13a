; Tavok demo: the first scene (T7). Two friends on a hill at dusk: the sky
; drifts (a four-cell loop), the moon grows, a grey sign board (8-bit)
; stands by the path, a bird flies behind the hills (z order), a pinwheel turns (a parallel slot),
; Mina walks in (an eased move) with a sparkle that follows her (a linked
; layer), Sora fades in, and they talk in the message window with voices.
; Scene changes: the hill fades in, a gust shakes it, the night slides down
; over it and the end card opens through a rule picture of its own.
.entry pinwheel 1
.entry clock 2
.label pickHill 21
.label pickRiver 22
.label pickFestival 23

    assign s1 += 1                          ; s1: visits of this scene
    cfg.scene_title 1, "第一話", "夕焼けの丘"
    snd.music "Scenario\sound\bgm.ogg", 1, 1000  ; the title's music goes on
    snd.load 1, "Scenario\sound\chime.wav"
    snd.load 2, "Scenario\sound\chirp.wav"

    lay.load 1, "Scenario\bg\sky.mgr"       ; 24-bit, four cells
    lay.cells 1, 1, 4, 500, 1               ; looping, half a second a cell
    lay.load 2, "Scenario\bg\moon.mgr"      ; 32-bit with a soft halo
    lay.pos 2, 630, 30
    lay.opacity 2, 85
    lay.scale_anim 2, 130, 130, 3000        ; the moon grows as night falls
    lay.load 3, "Scenario\parts\bird.mgr"   ; two wing cells, flapping
    lay.cells 3, 1, 2, 200, 1
    lay.pos 3, 395, -40                     ; high above the hill
    lay.load 4, "Scenario\bg\hills.mgr"     ; 32-bit, over the bird
    lay.pos 4, 0, 340
    lay.load 6, "Scenario\bg\sign.mgr"      ; 8-bit grey sign board
    lay.pos 6, 16, 340
    parallel 1, pinwheel, 0, 1              ; one turn a frame, also while skipping
    parallel 2, clock, 1, 0

    lay.load 10, "Scenario\chara\mina.mgr"
    lay.pos 10, -240, 200
    lay.easing 10, 100
    lay.move 10, 90, 200, 1500              ; walks in, slowing down
    lay.load 11, "Scenario\parts\sparkle.mgr"
    lay.link 11, 10                         ; follows Mina
    lay.pos 11, 190, 20
    lay.load 12, "Scenario\chara\sora.mgr"
    lay.pos 12, 490, 210
    lay.opacity 12, 0

    lay.load 20, "Scenario\system\frame.mgr"    ; the message window
    lay.pos 20, 30, 440
    lay.opacity 20, 90
    lay.load 21, "Scenario\system\nameplate.mgr"
    lay.pos 21, 44, 402
    lay.visible 21, 0                       ; shown with a speaker's name
    msg.window 20, 62, 478, 24, 1, 1, 3, 2      ; links light blue, yellow under the pointer
    msg.name 21, 0, 60, 410, 22, 2, 2
    lay.load 22, "Scenario\system\marker.mgr" ; "click to continue", blinking
    lay.pos 22, 736, 556                    ; the window's bottom right corner
    lay.cells 22, 1, 2, 400, 1
    lay.visible 22, 0
    msg.wait_hooks markerOff, markerOn      ; shown while a message waits for a click
    snd.play 1, 0                           ; a chime as the scene opens
    fx.transition 0, "", 800, 1             ; the hill fades in from the dark
    wait 800, 1

    if g90 == 1 jump finale                 ; unattended: no clicks to wait for

    snd.voice "Scenario\voice\mina01.wav"
    msg.show 1, "【ミナ】ねえ、見て！　<夕焼,ゆうや>けの空に、\w600雲がゆっくり流れていくよ。\n\rソラも早くおいでよ\g1"

    lay.opacity_anim 12, 100, 1200          ; Sora appears
    wait 1200, 1
    snd.voice "Scenario\voice\sora01.wav"
    msg.show 2, "【ソラ】この丘の上から見る<景色,けしき>は、いつ来ても<本当,・>にきれいだね。ミナと来られて、よかった。"

    fx.effect 0, 300, 0                     ; a gust of wind shakes the hill
    lay.arc 3, 40
    lay.move 3, 400, 392, 3000              ; the bird dives behind the hills
    snd.play 2, 0
    snd.voice "Scenario\voice\mina02.wav"
    msg.show 3, "【ミナ】あっ、鳥が飛んでいく！　風車もくるくる回ってるね。「また明日も来ようね」って、約束（ハート）"

    ; The first choice: three text links, each click label records the answer in s2.
    assign s2 = 0
    msg.show 5, "【ソラ】ねえ、明日は何をしようか？"
choose:
    msg.show 6, "[また丘で夕焼けを見よう,,,*21]\r[川で釣りをしよう,,,*22]\r[町のお祭りに行こう,,,*23]"
    if s2 == 0 jump choose                  ; clicked beside the links: choose again
    if s2 == 2 jump fishing
    if s2 == 3 jump festival
    msg.show 7, "【ミナ】うん！　明日も、夕焼けの空を見に来ようね。"
    jump finale
fishing:
    msg.show 8, "【ミナ】釣りかあ。大きな魚がつれるといいね！"
    jump finale
festival:
    msg.show 9, "【ミナ】お祭り！　わたあめ、食べたいな。"

finale:
    lay.opacity_anim 12, 100, 600
    lay.move 3, 400, 392, 600
    wait 700, 1
    msg.show 4, "【ソラ】うん、約束だ。また明日、この丘で。\w1000\p"
    lay.visible 21, 0                       ; no speaker any more
    lay.load 30, "Scenario\title\title.mgr"  ; the night, above every layer of the scene
    fx.transition 30, "", 1500, 0           ; slides down over the hill; the window goes
    lay.load 31, "Scenario\title\banner.mgr"
    lay.pos 31, 140, 190
    lay.text 31, 120, 50, 40, 2, "― おしまい ―"
    fx.transition 46, "Scenario\rule\petals.mgr", 1200, 1  ; the end card opens like a flower
    wait 500, 0
    end

; The click-wait routines: the marker shows while the text waits.
markerOn:
    lay.visible 22, 1
    end
markerOff:
    lay.visible 22, 0
    end

; The choice's click labels, run in copies of the scene thread.
pickHill:
    assign s2 = 1
    end
pickRiver:
    assign s2 = 2
    end
pickFestival:
    assign s2 = 3
    end

; Slot 1: the pinwheel on the hill turns round and round. It never ends, so it
; steps once a frame even while skipping (a slot run to its end would spin for
; ever and be stopped).
pinwheel:
    lay.load 5, "Scenario\parts\pinwheel.mgr"
    lay.pos 5, 350, 300
spin:
    lay.rotate 5, 0
    lay.rotate_anim 5, 360, 2000
    wait 2000, 0
    jump spin

; Slot 2: one step a second into g1.
clock:
    assign g1 += 1
    wait 1000, 0

