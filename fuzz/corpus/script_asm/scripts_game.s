; Tavok demo: the game script (T2). It loads the first scene into the scene
; thread T7, which runs once this script has ended.
    assign s1 = 0                           ; s1: scenes seen
    scene "Scenario\scene01.msc"
    end
