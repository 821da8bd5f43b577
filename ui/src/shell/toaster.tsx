import { CircleCheck, Info, LoaderCircle, OctagonX, TriangleAlert } from "lucide-react";
import { useEffect, type CSSProperties } from "react";
import { toast, Toaster as Sonner } from "sonner";
import { toasterUp } from "./notify";
import { useTheme } from "./theme-provider";

export function Toaster() {
  const { resolved } = useTheme();
  // After sonner's own effect, so that the toasts that waited find it listening.
  useEffect(() => toasterUp(toast), []);
  return (
    <Sonner
      theme={resolved}
      position="bottom-right"
      visibleToasts={3}
      // Side by side, not stacked: a warning never hides behind a success that came with it.
      expand
      duration={4000}
      icons={{
        success: <CircleCheck className="size-4" />,
        info: <Info className="size-4" />,
        warning: <TriangleAlert className="size-4" />,
        error: <OctagonX className="size-4" />,
        loading: <LoaderCircle className="size-4 animate-spin" />,
      }}
      style={
        {
          "--normal-bg": "var(--popover)",
          "--normal-text": "var(--popover-foreground)",
          "--normal-border": "var(--border)",
          "--border-radius": "var(--radius)",
        } as CSSProperties
      }
    />
  );
}
