# -*- coding: utf-8 -*-
# Each module's documentation as ansible-doc renders it, against the options the module takes, and
# its examples as tasks: the part of validate-modules that runs without packages from the Python
# package index.
#   PYTHONPATH=<folder holding ansible_collections/> python3 docs_match_options.py MODULE...

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import importlib
import json
import subprocess
import sys

import yaml

COLLECTION = 'veltrane.printers'
COMPARED = ('type', 'required', 'default', 'choices', 'elements')
DEFAULTS = {'type': 'str', 'required': False, 'default': None, 'choices': None, 'elements': None}


def problems(name):
    fqcn = '%s.%s' % (COLLECTION, name)
    try:
        rendered = json.loads(subprocess.check_output(['ansible-doc', '--json', fqcn]))[fqcn]
    except subprocess.CalledProcessError:
        return ['%s: ansible-doc could not render it (its message is above)' % fqcn]
    documented = rendered['doc'].get('options') or {}
    taken_options = importlib.import_module('ansible_collections.veltrane.printers.plugins.modules.' + name).ARGUMENT_SPEC
    found = []
    for option in sorted(set(documented) | set(taken_options)):
        if option not in taken_options:
            found.append('%s: option %s is documented but not taken' % (fqcn, option))
            continue
        if option not in documented:
            found.append('%s: option %s is taken but not documented' % (fqcn, option))
            continue
        for field in COMPARED:
            said = documented[option].get(field, DEFAULTS[field])
            taken = taken_options[option].get(field, DEFAULTS[field])
            if said != taken:
                found.append('%s: option %s: the documentation says %s %r, the module takes %r'
                             % (fqcn, option, field, said, taken))
    examples = yaml.safe_load(rendered['examples'])
    if not isinstance(examples, list) or not all(isinstance(task, dict) and task.get('name') for task in examples):
        found.append('%s: the examples are not a list of named tasks' % fqcn)
    elif not any(fqcn in task for task in examples):
        found.append('%s: no example uses the module' % fqcn)
    if not isinstance(rendered.get('return'), dict) or not rendered['return']:
        found.append('%s: no return values documented' % fqcn)
    return found


def main():
    found = [problem for name in sys.argv[1:] for problem in problems(name)]
    for problem in found:
        print(problem)
    if found:
        sys.exit(1)
    print('documentation matches the options of %s' % ', '.join(sys.argv[1:]))


if __name__ == '__main__':
    main()
