#!/usr/bin/python3
"""The schema catches a wrong document: each planted fault of a table, made in
a valid document of each command, must be rejected, and the documents as
written accepted.

  wrong.py SCHEMA TABFIT TABFIT_COMPARE SOURCE_DIR

The documents are tabfit's of the acceptance job haireye_indep,
tabfit-compare's of two models of the hair, eye and sex table, the first with
a lin() term last, of one and two latent classes of the role conflict
data with their bootstrap test, and of two latent classes of the LSAT data,
whose model has its latent_classes.
"""
import copy
import json
import subprocess
import sys

from validate import errors_of, validator


def setter(path, value):
    def plant(doc):
        *head, last = path
        for p in head:
            doc = doc[p]
        doc[last] = value
    return plant


def deleter(path):
    def plant(doc):
        *head, last = path
        for p in head:
            doc = doc[p]
        del doc[last]
    return plant


def old_covariance(doc_fit):
    def plant(doc):
        part = doc_fit(doc)
        part["covariance"] = part["covariance"]["matrix"]
    return plant


FIT = ["models", 0, "fit"]
COMPARE = [
    ("a comparison's model numbered from 0", setter(["comparisons", 0, "smaller"], 0)),
    ("a model numbered from 0", setter(["models", 0, "number"], 0)),
    ("a model's parameters as a count", setter(["models", 0, "parameters"], 7)),
    ("a fit's parameters as a count", setter(FIT + ["parameters"], 7)),
    ("a fit without n_parameters", deleter(FIT + ["n_parameters"])),
    ("a cell without its leverage", deleter(FIT + ["cells", 0, "leverage"])),
    ("a cell numbered from 0", setter(FIT + ["cells", 0, "cell"], 0)),
    ("a cell's Freeman-Tukey deviate under its old key", setter(FIT + ["cells", 0, "ft"], 1.0)),
    ("a lin() parameter without its scores", deleter(FIT + ["parameters", -1, "scores"])),
    ("a score that is not a number", setter(FIT + ["parameters", -1, "scores", "Hair", "Black"], "1")),
    ("the covariance as a bare matrix", old_covariance(lambda d: d["models"][0]["fit"])),
    ("a reference level as a number", setter(FIT + ["factors", 0, "reference"], 1)),
    ("a factor without its levels", deleter(FIT + ["factors", 0, "levels"])),
    ("a statistic as text", setter(FIT + ["gof", "G2"], "146.4")),
    ("an estimate without exp", deleter(FIT + ["parameters", 0, "exp"])),
    ("no note of what AIC's k counts", deleter(["models", 0, "AIC_k_counts"])),
    ("a fitted model without the information of its errors", deleter(["models", 0, "information"])),
    ("an information neither observed nor expected", setter(["models", 0, "information"], "fisher")),
    ("a fitted model without its fit", deleter(["models", 0, "fit"])),
    ("a key no reader knows", setter(["data", "rows"], 3)),
    ("the wrong program's name", setter(["program", "name"], "tabfit")),
]
LATENT = [
    ("a class test's model numbered from 0", setter(["class_tests", 0, "models", 0], 0)),
    ("a class test without its bootstrap P", deleter(["class_tests", 0, "simulated_p"])),
    ("a class test of one model", setter(["class_tests", 0, "models"], [1])),
    ("a model's classes as text", setter(["models", 0, "classes"], "1")),
    ("a model's classes without its latent factor's levels",
     deleter(["models", 1, "latent_levels"])),
    ("refits from no start", setter(["simulation", "refit_starts"], 0)),
]
CLASSES = ["models", 0, "latent_classes"]
LATENT_CLASSES = [
    ("a latent class numbered from 0", setter(CLASSES + ["shares", 0, "class"], 0)),
    ("an item numbered from 0", setter(CLASSES + ["items", 0, "item"], 0)),
    ("a response probability's class numbered from 0",
     setter(CLASSES + ["items", 0, "probabilities", 0, "class"], 0)),
    ("a share without its boundary mark", deleter(CLASSES + ["shares", 0, "boundary"])),
    ("a response probability as text", setter(CLASSES + ["items", 0, "probabilities", 0, "p"], "0.5")),
    ("the classes as a list of shares", setter(CLASSES, [0.5, 0.5])),
    ("a key of the classes no reader knows", setter(CLASSES + ["entropy"], 0.9)),
]
TABFIT = [
    ("the job's parameters as a count under its old key", setter(["job", "parameters"], 7)),
    ("a parameter's old label key", setter(["parameters", 0, "label"], "x")),
    ("the covariance as a bare matrix", old_covariance(lambda d: d)),
    ("a fit without n_parameters", deleter(["n_parameters"])),
    ("a cell without its deviance residual", deleter(["cells", 0, "deviance"])),
    ("factors in a job script's document", setter(["factors"], [
        {"name": "A", "levels": ["a"], "reference": None, "latent": False, "scores": [1]}])),
    ("an exit status no command has", setter(["status", "exit"], 4)),
    ("a parameter numbered from 0", setter(["parameters", 0, "number"], 0)),
    ("a covariance element as text", setter(["covariance", "matrix", 0, 0], "0.1")),
]


def document(command, cwd):
    run = subprocess.run(command, cwd=cwd, capture_output=True, text=True, check=True)
    return json.loads(run.stdout)


def main(argv):
    v = validator(argv[1])
    src = argv[4]
    tabfit = document([argv[2], "--format=json", "tests/acceptance/haireye_indep.tab"], src)
    compare = document([argv[3], "--data", "tests/design/data/hec.csv", "--model",
                        "Hair+Eye+lin(Hair):lin(Eye)", "--model", "Hair*Eye", "--format=json"], src)
    latent = document([argv[3], "--data", "examples/rolecon.csv", "--latent", "X:2", "--classes",
                       "1,2", "--model", "X*(A+B+C+D)", "--model", "X*(A+B+C+D)", "--simulate",
                       "5", "--seed", "1", "--format=json"], src)
    classes = document([argv[3], "--data", "tests/compare/data/lsat6.csv", "--latent", "X:2",
                        "--model", "X*(A+B+C+D+E)", "--seed", "1", "--starts", "10",
                        "--format=json"], src)
    failed = 0
    for name, doc, faults in (("tabfit", tabfit, TABFIT), ("tabfit-compare", compare, COMPARE),
                              ("tabfit-compare over a latent factor", latent, LATENT),
                              ("tabfit-compare's latent classes", classes, LATENT_CLASSES)):
        errors = errors_of(v, doc)
        if errors:
            print(f"{name}: the document as written is not valid: {errors[:3]}")
            failed += 1
        for what, plant in faults:
            wrong = copy.deepcopy(doc)
            plant(wrong)
            errors = errors_of(v, wrong)
            if errors:
                print(f"rejected, {what}: {errors[0][:200]}")
            else:
                print(f"NOT rejected, {what}")
                failed += 1
    print(f"{len(TABFIT) + len(COMPARE) + len(LATENT) + len(LATENT_CLASSES)} planted faults, {failed} not caught")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
