#!/usr/bin/env python3
"""The numpy pipeline over many record folders in a pool of worker processes.

Runs the processing of numpy_pipeline.py (beside this file) once in every
folder given, in a multiprocessing pool of one worker per processor (or
--workers N). Each worker imports numpy once and then takes folder after
folder, as a numpy user would batch the job.

Usage: numpy_pool.py [--workers N] FOLDER... -- PIPELINE-ARGUMENTS...
"""

import multiprocessing
import os
import sys

import numpy_pipeline


def run_in(task):
    folder, arguments = task
    os.chdir(folder)
    sys.argv = ["numpy_pipeline.py"] + arguments
    numpy_pipeline.main()


def main():
    args = sys.argv[1:]
    split = args.index("--")
    folders, arguments = args[:split], args[split + 1 :]
    workers = os.cpu_count()
    if folders[:1] == ["--workers"]:
        workers = int(folders[1])
        folders = folders[2:]
    folders = [os.path.abspath(f) for f in folders]
    with multiprocessing.Pool(workers) as pool:
        pool.map(run_in, [(f, arguments) for f in folders], chunksize=1)


if __name__ == "__main__":
    main()
