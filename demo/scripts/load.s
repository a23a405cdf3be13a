; Tavok demo: the load screen (T5, mode 6; F1 in the game, つづきから on the
; title). Pages 1 and 2 hold twenty slots, the tab クイック shows the quick
; save and the automatic saves; a click on a slot loads it.
.include "slots.inc"
    lay.text 250, 30, 18, 32, 2, "ロード"
    lay.load 264, "Scenario\system\small.mgr"  ; the quick and automatic saves
    lay.pos 264, 374, 20
    lay.text 264, 16, 6, 16, 1, "クイック"
    hook.on 264, 0, restQuick
    hook.on 264, 1, litQuick
    hook.on 264, 2, page11
    hook.on 264, 3, litQuick
    hook.slot_element 264, 11
idle:
    wait 3600000, 0
    jump idle
restQuick: lay.cell 264, 1
    end
litQuick: lay.cell 264, 2
    end
page11:
    cfg.slot_page 11
    jump idle
pick1: slot.load 1
    jump idle
pick2: slot.load 2
    jump idle
pick3: slot.load 3
    jump idle
pick4: slot.load 4
    jump idle
pick5: slot.load 5
    jump idle
pick6: slot.load 6
    jump idle
pick7: slot.load 7
    jump idle
pick8: slot.load 8
    jump idle
pick9: slot.load 9
    jump idle
pick10: slot.load 10
    jump idle
