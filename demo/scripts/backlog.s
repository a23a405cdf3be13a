; Tavok demo: the backlog screen (T6, mode 4), opened by the wheel. The
; engine draws the last three messages; each row's "こえ" button replays that
; message's voices. The wheel scrolls, past the newest message (or a right
; click) the story goes on. An opaque backdrop hides the scene and the
; message window behind the page.
;
; Each time the page is drawn the engine triggers the button of a row with
; no voice (or no message): its trigger routine greys it out, and a triggered
; hook takes neither hover nor clicks. A row that has a voice gets its hook
; back idle, so its leave or over routine shows it live again.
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
    hook.on 252, 0, rest252
    hook.on 252, 1, lit252
    hook.on 252, 2, row1
    hook.on 252, 3, off252
    hook.on 253, 0, rest253
    hook.on 253, 1, lit253
    hook.on 253, 2, row2
    hook.on 253, 3, off253
    hook.on 254, 0, rest254
    hook.on 254, 1, lit254
    hook.on 254, 2, row3
    hook.on 254, 3, off254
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

; Live: cell 1 at rest, cell 2 under the pointer, fully opaque. Off: the
; resting cell, faded, so the button reads as one that cannot be pressed.
rest252: lay.cell 252, 1
    lay.opacity 252, 100
    end
lit252: lay.cell 252, 2
    lay.opacity 252, 100
    end
off252: lay.cell 252, 1
    lay.opacity 252, 35
    end
rest253: lay.cell 253, 1
    lay.opacity 253, 100
    end
lit253: lay.cell 253, 2
    lay.opacity 253, 100
    end
off253: lay.cell 253, 1
    lay.opacity 253, 35
    end
rest254: lay.cell 254, 1
    lay.opacity 254, 100
    end
lit254: lay.cell 254, 2
    lay.opacity 254, 100
    end
off254: lay.cell 254, 1
    lay.opacity 254, 35
    end
