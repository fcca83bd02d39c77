#!/usr/bin/python
# -*- coding: utf-8 -*-
# Gives as facts what veltool knows on a host: its printer types, its ports and what each printer
# last took.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
---
module: info
short_description: Printer types, ports and each printer's last settings as facts
description:
  - Reads, with the host's C(veltool), the printer types (C(veltool types)), the ports the program
    knows (C(veltool ports)) and, from the host's printer history, what each printer last took
    (C(veltool status)), and gives them as the fact C(veltrane_printers).
  - Opens no port and changes nothing.
version_added: 1.0.0
author:
  - Veltrane developers (!UNKNOWN)
extends_documentation_fragment:
  - veltrane.printers.veltool
  - ansible.builtin.action_common_attributes
  - ansible.builtin.action_common_attributes.facts
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
  facts:
    support: full
  platform:
    platforms: posix
options:
  ports:
    description:
      - Only the printers behind these ports in C(printers); by default every printer in the history.
    type: list
    elements: str
seealso:
  - module: veltrane.printers.settings
'''

EXAMPLES = r'''
- name: What the printers hold
  veltrane.printers.info:

- name: Show the heat each printer was last given
  ansible.builtin.debug:
    msg: "{{ item.printer }}: {{ item.kinds.main.settings['Heat Setting'] | default('never set') }}"
  loop: "{{ veltrane_printers.printers }}"
'''

RETURN = r'''
ansible_facts:
  description: The facts.
  returned: always
  type: complex
  contains:
    veltrane_printers:
      description: What veltool knows on the host.
      type: complex
      contains:
        veltool_version:
          description: The version of veltool.
          type: str
          sample: '2.20'
        types:
          description: The printer types, with their profile files and whether each is in use.
          type: list
          elements: dict
          sample: [{type: Veltrane VT-4 Desktop, profile: /usr/lib/veltrane/VT4Desktop.VLT, in_use: true}]
        ports:
          description: The ports the program knows, with the device each leads to and the printer's identity.
          type: list
          elements: dict
          sample: [{port: COM1, device: /dev/ttyS0, printer: /dev/ttyS0, kind: serial}]
        printers:
          description:
            - Each printer of the history (or of I(ports)) with the port last used and, per kind of send
              (C(main), C(advanced), C(head N), C(label), ...), its time, printer type, bytes' SHA-256, length
              and settings.
          type: list
          elements: dict
          sample:
            - printer: tcp://192.0.2.7:9100
              port: NET1
              kinds:
                main: {time: '2026-03-02T08:15:00Z', type: Veltrane VT-4 Desktop, sha256: 3f1c..., bytes: 85,
                       settings: {Heat Setting: '120'}}
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.veltrane.printers.plugins.module_utils.veltool import (
    DONE, Veltool, VeltoolError, port_result, status_command)


def listing(module, veltool, command, keys):
    """The objects of one listing command, with the keys the facts carry."""
    run = veltool.run(command)
    if run.status != DONE or run.errors:
        module.fail_json(msg='`%s` failed: %s' % (' '.join(command[1:]), ' '.join(run.messages()) or
                                                  'status %s' % run.status))
    return [port_result(item, keys) for item in run.ports + run.others]


def run_module(module):
    params = module.params
    try:
        status_command('veltool', params['ports'])
        veltool = Veltool(module, params['veltool'])
    except VeltoolError as error:
        module.fail_json(msg=str(error))
    facts = {
        'veltool_version': veltool.version,
        'types': listing(module, veltool, [veltool.path, 'types', '--json'], ('type', 'profile', 'inUse')),
        'ports': listing(module, veltool, [veltool.path, 'ports', '--json'], ('port', 'device', 'printer', 'kind')),
        'printers': listing(module, veltool, status_command(veltool.path, params['ports']),
                            ('printer', 'port', 'kinds')),
    }
    module.exit_json(changed=False, ansible_facts={'veltrane_printers': facts})


ARGUMENT_SPEC = dict(
    ports=dict(type='list', elements='str'),
    veltool=dict(type='path'),
)


def main():
    module = AnsibleModule(
        argument_spec=ARGUMENT_SPEC,
        supports_check_mode=True,
    )
    run_module(module)


if __name__ == '__main__':
    main()
