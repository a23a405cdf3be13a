; Tavok demo: the save screen (T4, mode 5; F2 in the game). A click on a
; slot saves there; an occupied slot asks first (system-menu routine 3).
.include "slots.inc"
    lay.text 250, 30, 18, 32, 2, "セーブ"
    cfg.slot_page 1
    end                                     ; the slot list is drawn once T4 has ended
pick1: slot.save 1
    end
pick2: slot.save 2
    end
pick3: slot.save 3
    end
pick4: slot.save 4
    end
pick5: slot.save 5
    end
pick6: slot.save 6
    end
pick7: slot.save 7
    end
pick8: slot.save 8
    end
pick9: slot.save 9
    end
pick10: slot.save 10
    end
