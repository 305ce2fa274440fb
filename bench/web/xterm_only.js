// The reference for the page's start: xterm.js started in an 80 x 25 grid that shows the
// first question's text, and nothing else.
"use strict";
const term = new Terminal({ cols: 80, rows: 25, cursorBlink: false, scrollback: 0 });
term.open(document.getElementById("screen"));
term.write("Type [1] for Program Information and Help\r\n\r\nType [0] To continue with the program? ");
