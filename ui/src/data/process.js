import { invoke } from "./bridge";
/** Ends the program (the window closes; nothing of the page runs after). */
export function exitProgram() {
    return invoke("plugin:process|exit", { code: 0 });
}
