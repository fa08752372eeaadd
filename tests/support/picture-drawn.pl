# picture-drawn.pl picture.rgb screen.rgb: exits 0 when the screen shows the picture. Drawn means: each of the five
# commonest colours of the picture covers at least half as many pixels of the screen as of the picture; a page that
# is not shown, or not drawn (the missing-picture message leaves the editor black), leaves most of them out. Both
# files are raw 8-bit RGB (ImageMagick's `stream -map rgb -storage-type char`).
sub slurp { local $/; open my $f, '<:raw', shift or die "$!"; <$f> }
sub histogram { my %h; $h{$_}++ for unpack('(a3)*', shift); \%h }
my ($picture, $screen) = map { histogram(slurp($_)) } @ARGV;
my @common = (sort { $picture->{$b} <=> $picture->{$a} } keys %$picture)[0 .. 4];
exit((grep { ($screen->{$_} // 0) * 2 < $picture->{$_} } @common) ? 1 : 0);
