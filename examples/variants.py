#!/usr/bin/env python3
"""Grows COUNT seeded variants of one plant kind and writes each as a .glb
(the plant alone, at the origin, without the ground):

    PYTHONPATH=build/python python3 examples/variants.py --kind pine --count 100 --out pines

The garden module makes its calls one at a time within a process, so the
work is spread over processes, one per core unless --jobs says otherwise.
Variant k has seed FIRST + k; its file is KIND-SEED.glb.
"""
import argparse
import multiprocessing
import os
import sys
import time

import garden


def grow_variant(job):
    """One variant to its file; runs in a worker process."""
    kind, seed, quality, levels, out = job
    name = f"{kind}-{seed}"
    g = garden.Garden(name, ground=garden.Ground(size=0))
    g.plants.append(garden.Plant(kind, name=name, seed=seed, quality=quality, levels=levels))
    path = os.path.join(out, f"{name}.glb")
    garden.export(g, path, plant=name)
    return path


def main():
    parser = argparse.ArgumentParser(description="Seeded variants of one plant kind, one .glb each.")
    parser.add_argument("--kind", default="pine", help=f"one of: {', '.join(garden.kinds())}")
    parser.add_argument("--count", type=int, default=10, help="how many variants (default 10)")
    parser.add_argument("--first-seed", type=int, default=1, help="the first variant's seed (default 1)")
    parser.add_argument("--quality", type=int, help="the generator's quality (default: the kind's)")
    parser.add_argument("--levels", type=int, help="the plant's recursion levels (default: the kind's)")
    parser.add_argument("--out", default="variants", help="folder for the .glb files (made if missing)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                        help="worker processes (default: one per core)")
    args = parser.parse_args()
    if args.count < 1 or args.jobs < 1:
        parser.error("--count and --jobs are at least 1")
    try:
        # The kind and arguments are checked once here, before any worker starts.
        garden.Plant(args.kind, quality=args.quality, levels=args.levels)
    except garden.GardenError as e:
        parser.error(str(e))
    os.makedirs(args.out, exist_ok=True)

    jobs = [(args.kind, args.first_seed + k, args.quality, args.levels, args.out) for k in range(args.count)]
    start = time.perf_counter()
    # spawn: each worker imports the module afresh rather than inheriting the
    # parent's state of it.
    with multiprocessing.get_context("spawn").Pool(min(args.jobs, args.count)) as pool:
        try:
            progress = sys.stderr.isatty()
            for done, _path in enumerate(pool.imap_unordered(grow_variant, jobs), start=1):
                if progress:
                    print(f"\r{done}/{args.count}", end="", file=sys.stderr, flush=True)
        except garden.GardenError as e:
            print(file=sys.stderr)
            sys.exit(f"variants.py: {e}")
    seconds = time.perf_counter() - start
    if progress:
        print(file=sys.stderr)
    print(f"{args.count} {args.kind} variants in {args.out}: {seconds:.2f} s with {min(args.jobs, args.count)} "
          f"processes ({seconds / args.count:.3f} s each)")


if __name__ == "__main__":
    main()
