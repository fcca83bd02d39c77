# -*- coding: utf-8 -*-
# What every module of the collection says of veltool: which one it runs and which it needs.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type


class ModuleDocFragment(object):

    DOCUMENTATION = r'''
requirements:
  - veltool 2.20 or later on the managed host
options:
  veltool:
    description:
      - The path of C(veltool) on the managed host; by default the one on the C(PATH).
    type: path
'''
