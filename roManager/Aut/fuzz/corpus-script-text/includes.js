!include "inc.js"
!INCLUDE "main.js"
!include "none.js"
!include broken
