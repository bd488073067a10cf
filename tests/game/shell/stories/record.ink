// The same opening for the story page and the intro page: lines with and without tags,
// padding to trim, and a command line that carries a tag.
A plain line.
A tagged line. #mood: calm #second
    Padded with spaces.   
>>>IMAGE: 2 #shown
* [On] -> done

=== done ===
The end.
-> END
