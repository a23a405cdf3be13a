; Scene script (T7): variables, a branch, a sub-routine, a looping parallel
; slot and a timed wait.
.entry ticker 1

    assign s1 = 5
    assign s2 = 0
    if s1 > 3 jump big
    quit                        ; wrong branch: ends the run at once
big:
    call add_one
    parallel 1, ticker, 1, 0    ; slot 1 first runs in this frame's slot pass
    wait 100, 0                 ; 100 / 33 = 3 turns at 30 frames per second
    if s2 == 1 jump checked
    quit                        ; the sub-routine did not run
checked:
    nop
    end

add_one:
    assign s2 += 1
    return

; Slot 1: one step every third frame (the step, the wait's frame, then the
; turn that passes the wait and runs off the end; the loop restarts it).
ticker:
    assign g1 += 1
    wait 33, 0
