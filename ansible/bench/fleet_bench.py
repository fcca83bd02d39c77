# -*- coding: utf-8 -*-
# Times the run that changes nothing: veltrane.printers.settings over workstations whose printers
# already hold the settings, against the same play with `ansible.builtin.command: "true"` in the
# module's place. Runs alternate; the medians are compared.
#   FLEET_VELTOOL=build/veltool FLEET_COLLECTIONS=<folder holding ansible_collections/> \
#     /usr/bin/python3 fleet_bench.py [PRINTERS] [RUNS]

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import json
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'fleet'))

from fleet import Fleet  # noqa: E402  pylint: disable=wrong-import-position

HOSTS = 3


def play(task):
    """The play over the workstations with one task, written as JSON (which YAML reads)."""
    return [{
        'name': 'Workstations',
        'hosts': 'workstations',
        'gather_facts': False,
        'environment': {'XDG_CONFIG_HOME': '{{ xdg_config_home }}', 'XDG_STATE_HOME': '{{ xdg_state_home }}'},
        'tasks': [dict(name='The task', register='outcome', **task)],
    }]


def write(path, content):
    with open(path, 'w') as out:
        json.dump(content, out, indent=1)
    return path


def timed(fleet, playbook):
    started = time.monotonic()
    rc, output, _ = fleet.play(playbook)
    elapsed = time.monotonic() - started
    if rc != 0:
        sys.exit('the play failed:\n' + output)
    return elapsed, output


def main():
    printers = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    root = tempfile.mkdtemp(prefix='veltrane-fleet-bench-')
    fleet = Fleet(root, os.path.abspath(os.environ['FLEET_VELTOOL']), os.path.abspath(os.environ['FLEET_COLLECTIONS']),
                  hosts=HOSTS, network=printers, serial=0)
    try:
        settings_file = os.path.join(root, 'line.CFG')
        with open(settings_file, 'wb') as out:
            out.write(fleet.hosts[0].run('show').stdout)
        expected = fleet.hosts[0].run('preview', '--raw', '--settings', settings_file).stdout
        module = write(os.path.join(root, 'module.yml'), play({'veltrane.printers.settings': {
            'veltool': '{{ veltool }}', 'settings_file': settings_file, 'ports': '{{ printer_ports }}'}}))
        baseline = write(os.path.join(root, 'baseline.yml'), play({'ansible.builtin.command': 'true'}))

        # The first run sets every printer; each must hold exactly the previewed bytes.
        timed(fleet, module)
        for host in fleet.hosts:
            for port, jobs in host.take().items():
                if jobs != [expected]:
                    sys.exit('%s %s got %r, not the %d bytes of the preview' % (host.name, port, jobs, len(expected)))
        print('%d workstations x %d printers on the network; %d runs of each, alternating' % (HOSTS, printers, runs))

        timed(fleet, baseline)
        times = {'module': [], 'baseline': []}
        for _ in range(runs):
            elapsed, output = timed(fleet, module)
            if re.findall(r'\bchanged=(\d+)', output) != ['0'] * HOSTS:
                sys.exit('the second run changed something:\n' + output)
            times['module'].append(elapsed)
            times['baseline'].append(timed(fleet, baseline)[0])
        for host in fleet.hosts:
            if any(host.take().values()):
                sys.exit('a run that should change nothing sent to %s' % host.name)

        median = {name: statistics.median(values) for name, values in times.items()}
        print('veltrane.printers.settings, nothing to change: median %.2f s (runs: %s)'
              % (median['module'], ', '.join('%.2f' % t for t in times['module'])))
        print('ansible.builtin.command "true":                median %.2f s (runs: %s)'
              % (median['baseline'], ', '.join('%.2f' % t for t in times['baseline'])))
        print('ratio %.2f (goal: 2 or less)' % (median['module'] / median['baseline']))
    finally:
        fleet.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    main()
