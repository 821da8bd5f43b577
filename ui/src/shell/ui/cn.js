/** Joins class names, skipping falsy parts. */
export function cn(...parts) {
    return parts.filter(Boolean).join(" ");
}
