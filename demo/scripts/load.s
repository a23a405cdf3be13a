; Tavok demo: the load screen (T5, mode 6; F1 in the game, つづきから on the
; title). Page 1 holds the ten slots, the second page the quick save and the
; automatic saves; a click on a slot loads it.
.include "slots.inc"
    lay.text 250, 30, 18, 32, 2, "ロード"
    lay.load 262, "Scenario\system\button.mgr"  ; page 1
    lay.pos 262, 175, 14
    lay.text 262, 45, 9, 22, 1, "スロット"
    hook.on 262, 2, page1
    lay.load 263, "Scenario\system\button.mgr"  ; quick and automatic saves
    lay.pos 263, 380, 14
    lay.text 263, 45, 9, 22, 1, "クイック"
    hook.on 263, 2, page11
idle:
    wait 3600000, 0
    jump idle
page1:
    cfg.slot_page 1
    jump idle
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
