# -*- coding: utf-8 -*-
# Workstations on this machine for playbooks to set up: each host of the inventory has a program
# folder of its own (veltool and its data files, its state and history beside them) and its own
# configuration and state folders, and its printers are played by listeners and pseudo-terminals.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import glob
import json
import os
import shutil
import subprocess

from printers import NetworkPrinter, SerialPrinter

# Debian's Python, which has ansible-core, whatever other python3 comes first on the PATH.
PYTHON = '/usr/bin/python3'
DATA_PATTERNS = ('*.VLT', 'VLTText.ini', 'Veltool.hlp')


class Host:
    def __init__(self, name, folder, veltool, network, serial):
        self.name = name
        self.folder = folder
        self.program = os.path.join(folder, 'program')
        self.veltool = os.path.join(self.program, 'veltool')
        self.environment = {'XDG_CONFIG_HOME': os.path.join(folder, 'config'),
                            'XDG_STATE_HOME': os.path.join(folder, 'state')}
        os.makedirs(self.program)
        for path in self.environment.values():
            os.makedirs(path)
        place(veltool, self.veltool)
        for pattern in DATA_PATTERNS:
            for path in glob.glob(os.path.join(os.path.dirname(veltool), pattern)):
                shutil.copy(path, self.program)
        self.printers = [NetworkPrinter() for _ in range(network)] + [SerialPrinter() for _ in range(serial)]

    @property
    def ports(self):
        return [printer.address for printer in self.printers]

    def run(self, *arguments):
        """veltool of this host, as the host's modules run it."""
        return subprocess.run([self.veltool] + list(arguments), env=dict(os.environ, **self.environment),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)

    def take(self):
        """What each printer was sent since the last take: a list of jobs for a network printer, the
        bytes for a serial one."""
        return {printer.address: printer.take() for printer in self.printers}

    def close(self):
        for printer in self.printers:
            printer.close()


def place(source, target):
    """The program as a file of the host's own folder (it finds its data beside itself, where a link
    would lead it back to the build)."""
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


class Fleet:
    """The hosts, their inventory and the playbook runs over them."""

    def __init__(self, root, veltool, collections, hosts, network, serial):
        self.root = root
        self.collections = collections
        self.results = os.path.join(root, 'results')
        self.hosts = [Host('ws%d' % (n + 1), os.path.join(root, 'ws%d' % (n + 1)), veltool, network, serial)
                      for n in range(hosts)]
        self.inventory = os.path.join(root, 'inventory.json')
        workstations = {host.name: {
            'ansible_connection': 'local',
            'ansible_python_interpreter': PYTHON,
            'veltool': host.veltool,
            'printer_ports': host.ports,
            'xdg_config_home': host.environment['XDG_CONFIG_HOME'],
            'xdg_state_home': host.environment['XDG_STATE_HOME'],
        } for host in self.hosts}
        with open(self.inventory, 'w') as out:
            json.dump({'workstations': {'hosts': workstations}}, out, indent=1)
        self.home = os.path.join(root, 'ansible-home')
        os.makedirs(self.home)

    def environment(self):
        environment = dict(os.environ)
        environment.update({
            'ANSIBLE_COLLECTIONS_PATH': self.collections,
            'ANSIBLE_HOME': self.home,
            'ANSIBLE_LOCAL_TEMP': os.path.join(self.home, 'tmp'),
            'ANSIBLE_REMOTE_TEMP': os.path.join(self.home, 'tmp'),
            'ANSIBLE_NOCOLOR': '1',
            'ANSIBLE_RETRY_FILES_ENABLED': '0',
            'ANSIBLE_FORKS': str(max(5, len(self.hosts))),
        })
        environment.pop('ANSIBLE_CONFIG', None)
        return environment

    def play(self, playbook, variables=None, options=()):
        """Runs the playbook over every host; returns its exit status, its output and each host's
        kept outcome (what the play wrote into results_dir)."""
        shutil.rmtree(self.results, ignore_errors=True)
        os.makedirs(self.results)
        extra = os.path.join(self.root, 'extra-vars.json')
        with open(extra, 'w') as out:
            json.dump(dict(variables or {}, results_dir=self.results), out)
        command = ['ansible-playbook', '-i', self.inventory, '-e', '@' + extra] + list(options) + [playbook]
        done = subprocess.run(command, env=self.environment(), cwd=self.root, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, check=False, universal_newlines=True)
        outcomes = {}
        for host in self.hosts:
            path = os.path.join(self.results, host.name + '.json')
            if os.path.exists(path):
                with open(path) as kept:
                    outcomes[host.name] = json.load(kept)
        return done.returncode, done.stdout, outcomes

    def close(self):
        for host in self.hosts:
            host.close()
