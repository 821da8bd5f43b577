export function ViewLoading({ text }: { text: string }) {
  return (
    <div className="flex h-full min-h-[300px] w-full flex-col items-center justify-center gap-3 text-sm text-muted-foreground">
      <div className="size-6 animate-spin rounded-full border-2 border-primary border-t-transparent" role="status" />
      <p>{text}</p>
    </div>
  );
}
