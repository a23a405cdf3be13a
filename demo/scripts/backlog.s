; Tavok demo: the backlog screen (T6, mode 4), opened by the wheel. The
; engine draws the last three messages; each row's "こえ" button replays that
; message's voices. The wheel scrolls, past the newest message (or a right
; click) the story goes on. An opaque backdrop hides the scene and the
; message window behind the page.
    lay.load 250, "Scenario\system\backdrop.mgr"
    lay.load 252, "Scenario\system\button.mgr"
    lay.pos 252, 580, 60
    lay.text 252, 67, 9, 22, 1, "こえ"
    lay.load 253, "Scenario\system\button.mgr"
    lay.pos 253, 580, 240
    lay.text 253, 67, 9, 22, 1, "こえ"
    lay.load 254, "Scenario\system\button.mgr"
    lay.pos 254, 580, 420
    lay.text 254, 67, 9, 22, 1, "こえ"
    hook.backlog_element 252, 1
    hook.backlog_element 253, 2
    hook.backlog_element 254, 3
    hook.on 252, 2, row1
    hook.on 253, 2, row2
    hook.on 254, 2, row3
    end
row1:
    snd.backlog_voice 1
    end
row2:
    snd.backlog_voice 2
    end
row3:
    snd.backlog_voice 3
    end
