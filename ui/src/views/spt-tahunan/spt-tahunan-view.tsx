/** Placeholder until the real view lands. */
export function SptTahunanView({ tickerId }: { tickerId: string }) {
  return (
    <div className="p-6 text-sm text-muted-foreground" data-view="spt-tahunan" data-ticker-id={tickerId}>
      spt-tahunan
    </div>
  );
}
