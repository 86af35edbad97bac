#!/bin/sh
# The nightly backup, typed as "nightly" at a prompt that ends in ">".
bkstart
backup /home /b="C:\LOGS\NIGHTLY.CLG"
backup /srv /b="D:\NIGHTLY.DLG"
bkreport
