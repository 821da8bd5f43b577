import { lazy, Suspense, useState, type ComponentType } from "react";

/**
 * A part of the page that is hidden at first (a dialog, the palette) and whose code is not needed
 * before the first view: its code loads the first time `isOpen` holds, and from then on the part
 * stays mounted like any other, so that it keeps its state and closes as it always did.
 */
export function lazyPart<P extends object>(
  load: () => Promise<ComponentType<P>>,
  isOpen: (props: P) => boolean,
): ComponentType<P> {
  const Part = lazy(() => load().then((component) => ({ default: component })));
  return function LazyPart(props: P) {
    const [wanted, setWanted] = useState(false);
    if (!wanted && isOpen(props)) setWanted(true);
    if (!wanted) return null;
    return (
      <Suspense fallback={null}>
        <Part {...props} />
      </Suspense>
    );
  };
}
