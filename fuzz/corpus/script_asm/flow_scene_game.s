; Game script (T2): loads the first scene into T7 and ends its turn; T7
; runs from the first frame in which T2 no longer runs.
    scene "Scenario\scene1.msc"
    end
