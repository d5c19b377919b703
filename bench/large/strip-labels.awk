# The job without its labels statement (the keyword line and the label lines,
# each but the last ending in ':'); every other line as it is.
state == 0 && $1 ~ /^la/ { state = 1; next }
state == 1 { if ($NF != ":") state = 2; next }
{ print }
