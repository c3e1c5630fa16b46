==BT2JqLlRvdWNoKCk7
==B!!!!
==B
==BIWluY2x1ZGUgImluYy5qcyI=
