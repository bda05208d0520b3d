<HTML>
<HEAD>
<TITLE></TITLE>
<META http-equiv="content-type" content="text/html;charset=ISO-8859-1">
<META name="generator" content="Quillary">
</HEAD>
<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#0000FF" VLINK="#FF00FF" ALINK="#FF0000">
<div align="center">
<div align="center"><IMG SRC="../files/banner.png" width="200" height="40"></div>
<P><A HREF="../gallery/<?php $q = preg_replace('/[^0-9]/', '', isset($_GET['index']) ? (string)$_GET['index'] : ''); echo(($q !== '' && (int)$q == 1) ? 'index.html' : 'index' . $q . '.html');?>" title=" "><IMG width="<?php echo((int)(isset($_GET['width']) ? $_GET['width'] : 0));?>" height="<?php echo((int)(isset($_GET['height']) ? $_GET['height'] : 0));?>" SRC="../<?php echo(rawurlencode(isset($_GET['img']) ? (string)$_GET['img'] : ''));?>" border="1"></A></P>
<P></P><P><A HREF="../gallery/<?php $q = preg_replace('/[^0-9]/', '', isset($_GET['index']) ? (string)$_GET['index'] : ''); echo(($q !== '' && (int)$q == 1) ? 'index.html' : 'index' . $q . '.html');?>" title=" ">index</A> </P>
</div>
</BODY>
</HTML>
