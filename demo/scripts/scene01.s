; Tavok demo: the first scene (T7).
.entry clock 1

    assign s1 += 1
    parallel 1, clock, 1, 0                 ; a looping slot that counts seconds into g1
    wait 2000, 1
    if s1 == 1 jump first_visit
    end
first_visit:
    wait 1000, 1                            ; the scene ends by itself, so an unattended
    end                                     ; "/S" run reaches its screenshot

; Slot 1: one step a second.
clock:
    assign g1 += 1
    wait 1000, 0
