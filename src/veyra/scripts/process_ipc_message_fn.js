// The message-processing function spliced into the invoke script. The page
// bridge fills this template; until then it is an empty slot.
