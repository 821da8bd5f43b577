// The line every benchmark prints above its figures: when it ran, on which
// build type, and how loaded the machine was, so that a figure is read in context.
import { readFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

/** The CMake build type of the build folder, or "unknown" when its cache cannot be read. */
export function buildType(buildDir) {
  try {
    const cache = readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
    return /^CMAKE_BUILD_TYPE:\w+=(.*)$/m.exec(cache)?.[1] || 'unknown';
  } catch {
    return 'unknown';
  }
}

/** "2027-01-02 07:40 UTC, build RelWithDebInfo, load 5.1 on 2 cores" */
export function benchContext(buildDir) {
  const when = new Date().toISOString().slice(0, 16).replace('T', ' ');
  return `${when} UTC, build ${buildType(buildDir)}, load ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`;
}
