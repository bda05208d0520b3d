<HTML>
<HEAD>
<TITLE></TITLE>
<META http-equiv="content-type" content="text/html;charset=ISO-8859-1">
<META name="generator" content="Quillary">
</HEAD>
<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#0000FF" VLINK="#FF00FF" ALINK="#FF0000">
<div align="center">
<P><A HREF="javascript:close()" title=" "><IMG width="<?php echo((int)(isset($_GET['width']) ? $_GET['width'] : 0));?>" height="<?php echo((int)(isset($_GET['height']) ? $_GET['height'] : 0));?>" SRC="../<?php echo(rawurlencode(isset($_GET['img']) ? (string)$_GET['img'] : ''));?>" border="1"></A></P>
<P></P><P><A HREF="javascript:close()" title=" ">Close</A></P>
</div>
</BODY>
</HTML>
