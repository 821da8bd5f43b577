/** Indentation steps of a row (0, 1 or 2). */
export function indentLevel(indent) {
    if (indent === true || indent === 1)
        return 1;
    if (indent === 2)
        return 2;
    return 0;
}
