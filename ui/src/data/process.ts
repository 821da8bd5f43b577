import { invoke } from "./bridge";

/** Ends the program (the window closes; nothing of the page runs after). */
export function exitProgram(): Promise<void> {
  return invoke<void>("plugin:process|exit", { code: 0 });
}
