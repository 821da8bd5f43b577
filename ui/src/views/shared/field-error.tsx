/** The text beside a form field that refused its input; nothing while the field is fine. */
export function FieldError({ id, text }: { id: string; text: string | undefined }) {
  if (!text) return null;
  return (
    <p id={id} role="alert" className="mt-1 text-xs text-destructive">
      {text}
    </p>
  );
}
