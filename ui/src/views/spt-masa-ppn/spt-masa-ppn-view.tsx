/** Placeholder until the real view lands. */
export function SptMasaPpnView({ tickerId }: { tickerId: string }) {
  return (
    <div className="p-6 text-sm text-muted-foreground" data-view="spt-masa-ppn" data-ticker-id={tickerId}>
      spt-masa-ppn
    </div>
  );
}
