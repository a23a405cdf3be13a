; Game script: loads the scene and ends.
    scene "Scenario\scene1.msc"
    end
