#pragma once

// Real boleto codes published in the test suites of public boleto libraries, one row each, with the fields
// each bank's layout reads split out of the code's free field by hand: the bar code and the digitable line
// are the published ones, never computed here. A row's source is the suite and line it comes from.
//
// Left out: codes of banks this module issues no boleto for (084, 041, 085, 136, 356, 748 and the "999" of a
// conversion test; their line against their bar code is still checked, see kSoConversao); the Itaú code of
// tomas-stefano/boleto_bancario linha_digitavel tests, line 7, whose general check digit is wrong; the Caixa
// code of the same test file's line 25, whose free field is no SIGCB field (its nosso número would begin "70") and
// holds no fields to code again; the two Itaú codes of Brunomm/br_boleto itau_test.rb#L151 and #L163, whose
// account digit 8 is not the modulus 10 digit of their agency and account (5), as Itaú's rule makes it; the
// Sicoob code of tomas-stefano/boleto_bancario sicoob tests, line 106, whose nosso-número digit is 1 for a
// remainder of 1, where Sicoob's rule gives 0; and the codes the suites assert to be invalid.

#include "tests/fiscal_services/CasosBoleto.h"

namespace korva::test {

struct CodigoReal
{
    const char *fonte;
    int banco;
    const char *agencia;
    const char *conta;
    const char *cedente;   // Santander's and Caixa's beneficiary code, Sicoob's client code with its digit,
                           // Itaú's client code of the "seu número" wallets
    const char *convenio;  // Banco do Brasil
    const char *carteira;
    int registrada;
    const char *nossoNumero;
    const char *documento; // Itaú's "seu número"
    struct { int ano, mes, dia; } vencimento;
    qint64 centavos;
    const char *barras;
    const char *linha;
};

inline const CodigoReal kCodigosReais[] = {
    // Banco do Brasil: convênio of 4 and of 6 (11-digit nosso número), of 6 with the free 17-digit number
    // (service "21") and of 7.
    {"tomas-stefano/boleto_bancario banco_brasil tests, line 287", 1, "7123", "00019345", "", "4321", "18", 1, "0090801", "", {2012, 12, 28}, 295295,
     "00193556100002952954321009080171230001934518", "00194321030908017123500019345180355610000295295"},
    {"tomas-stefano/boleto_bancario banco_brasil tests, line 304", 1, "5030", "14204195", "", "555444", "18", 1, "12901", "", {2012, 12, 28}, 1400199,
     "00197556100014001995554441290150301420419518", "00195554404129015030314204195185755610001400199"},
    {"tomas-stefano/boleto_bancario banco_brasil tests, line 337", 1, "5030", "14204195", "", "555444", "18", 1, "12345678911234567", "", {2012, 12, 28}, 1400199,
     "00194556100014001995554441234567891123456721", "00195554404123456789311234567219455610001400199"},
    {"tomas-stefano/boleto_bancario banco_brasil tests, line 354", 1, "0001", "00000001", "", "7777777", "18", 1, "0000087654", "", {2012, 12, 28}, 295295,
     "00197556100002952950000007777777000008765418", "00190000090777777700900087654182755610000295295"},
    {"tomas-stefano/boleto_bancario banco_brasil tests, line 371", 1, "0001", "00000001", "", "7777777", "18", 1, "8000087654", "", {2012, 12, 28}, 295295,
     "00191556100002952950000007777777800008765418", "00190000090777777780100087654182155610000295295"},
    {"Brunomm/br_boleto banco_brasil_test.rb#L167", 1, "3069", "00089755", "", "1234", "12", 1, "0010010", "", {2020, 2, 17}, 9301578,
     "00193816800093015781234001001030690008975512", "00191234050100103069900089755128381680009301578"},
    {"Brunomm/br_boleto banco_brasil_test.rb#L179", 1, "3069", "00089755", "", "5828196", "12", 1, "0000015679", "", {2016, 9, 1}, 40850,
     "00197690400000408500000005828196000001567912", "00190000090582819600500015679129769040000040850"},
    {"evertoncastro/br-boleto-validator test-bank-billet-line-services.js#L21", 1, "1606", "06809350", "", "050094", "31", 1, "01448", "",
     {2007, 12, 31}, 100, "00193373700000001000500940144816060680935031", "00190500954014481606906809350314337370000000100"},
    // Santander.
    {"tomas-stefano/boleto_bancario santander tests, line 120", 33, "0001", "", "0707077", "", "102", 1, "000001234567", "", {2012, 12, 28}, 295295,
     "03391556100002952959070707700000123456790102", "03399070730770000012334567901029155610000295295"},
    {"Brunomm/br_boleto santander_test.rb#L106", 33, "0001", "", "0082819", "", "121", 1, "000000010010", "", {2020, 2, 17}, 9301578,
     "03394816800093015789008281900000001001020121", "03399008218190000000110010201217481680009301578"},
    {"Brunomm/br_boleto santander_test.rb#L118", 33, "0001", "", "0082819", "", "121", 1, "000000015679", "", {2016, 9, 1}, 40850,
     "03394690400000408509008281900000001567950121", "03399008218190000000115679501211469040000040850"},
    {"evertoncastro/br-boleto-validator test-billet.js#L136", 33, "0001", "", "1342754", "", "101", 1, "010000010838", "", {2019, 9, 20}, 73000,
     "03394801800000730009134275401000001083800101", "03399134287540100000710838001013480180000073000"},
    {"okatsuo/boleto-validator convert-to-bar-code tests, line 21", 33, "0001", "", "3408850", "", "101", 1, "000001142498", "", {2022, 1, 10}, 65930,
     "03393886100000659309340885000000114249820101", "03399340858500000011842498201013388610000065930"},
    // Caixa, SIGCB.
    {"openboleto/openboleto CaixaTest.php#L53", 104, "1234", "", "1242119", "", "RG", 1, "14000000157460299", "", {2024, 11, 4}, 2000,
     "10491989000000020001242119000100041574602991", "10491242151900010004015746029915198900000002000"},
    {"tomas-stefano/boleto_bancario caixa tests, line 106", 104, "1234", "", "792157", "", "RG", 1, "14946375189643625", "", {2015, 3, 16}, 295295,
     "10492636900002952957921578946137541896436250", "10497921517894613754018964362505263690000295295"},
    // Bradesco.
    {"tomas-stefano/boleto_bancario bradesco tests, line 141", 237, "1172", "0403005", "", "", "06", 1, "00075896452", "", {2012, 12, 28}, 295295,
     "23796556100002952951172060007589645204030050", "23791172096000758964552040300502655610000295295"},
    {"tomas-stefano/boleto_bancario bradesco tests, line 157", 237, "1172", "0403005", "", "", "09", 1, "00175896451", "", {2012, 12, 28}, 295978,
     "23791556100002959781172090017589645104030050", "23791172099001758964051040300504155610000295978"},
    {"Brunomm/br_boleto bradesco_test.rb#L116", 237, "3069", "0089755", "", "", "06", 1, "00000010010", "", {2020, 2, 17}, 9301578,
     "23799816800093015783069060000001001000897550", "23793069016000000100210008975509981680009301578"},
    {"Brunomm/br_boleto bradesco_test.rb#L128", 237, "3069", "0089755", "", "", "06", 1, "00000015679", "", {2016, 9, 1}, 40850,
     "23797690400000408503069060000001567900897550", "23793069016000000156479008975504769040000040850"},
    {"evertoncastro/br-boleto-validator test-billet.js#L148", 237, "1111", "0002222", "", "", "06", 1, "00000001001", "", {2011, 1, 29}, 2000000000,
     "23791486220000000001111060000000100100022220", "23791111036000000010301000222206148622000000000"},
    {"umbrellaTech/ya-boleto-php BuilderTest.php#L46", 237, "0564", "0101888", "", "", "06", 1, "77000009017", "", {2015, 3, 24}, 25000,
     "23798637700000250000564067700000901701018880", "23790564076770000090317010188807863770000025000"},
    {"pagarme/node-boleto bradesco boleto tests, line 25", 237, "1229", "0000469", "", "", "25", 1, "00000000006", "", {2017, 1, 5}, 1500,
     "23794703000000015001229250000000000600004690", "23791229285000000000506000046901470300000001500"},
    {"pagarme/node-boleto bradesco boleto tests, line 126", 237, "0001", "1234567", "", "", "25", 1, "00056631487", "", {2025, 2, 23}, 200,
     "23798100100000002000001250005663148712345670", "23790001245000566314687123456706810010000000200"},
    {"pagarme/node-boleto bradesco boleto tests, line 146", 237, "0001", "1234567", "", "", "25", 1, "00022019139", "", {2027, 11, 19}, 200,
     "23792200000000002000001250002201913912345670", "23790001245000220191639123456707220000000000200"},
    {"pagarme/node-boleto bradesco boleto tests, line 166", 237, "0001", "1234567", "", "", "25", 1, "00075507288", "", {2027, 11, 18}, 200,
     "23797199900000002000001250007550728812345670", "23790001245000755072188123456704719990000000200"},
    {"pagarme/node-boleto bradesco boleto tests, line 186", 237, "0001", "1234567", "", "", "25", 1, "00036084454", "", {2049, 10, 13}, 200,
     "23794999900000002000001250003608445412345670", "23790001245000360844054123456706499990000000200"},
    // Itaú: the standard layout, wallet 168 with its digit over agency, account,
    // wallet and number, and wallet 196 with "seu número" and client code (the brcobranca gem's Itaú tests).
    {"tomas-stefano/boleto_bancario itau tests, line 325", 341, "1565", "13877", "", "", "175", 1, "12345678", "", {2012, 12, 21}, 295295,
     "34191555400002952951751234567861565138771000", "34191751243456786156151387710000155540000295295"},
    {"brcobranca Itaú tests, wallet 168", 341, "0810", "53678", "", "", "168", 1, "258281", "", {2004, 9, 5}, 13500,
     "34194252500000135001680025828120810536789000", "34191680042582812081305367890000425250000013500"},
    {"brcobranca Itaú tests, wallet 196", 341, "0810", "53678", "12345", "", "196", 1, "258281", "1234567", {2004, 9, 5}, 13500,
     "34191252500000135001960025828112345671234550", "34191960052582811234956712345505125250000013500"},
    {"brcobranca Itaú tests, wallet 196, 6-digit seu número", 341, "0810", "53678", "12345", "", "196", 1, "258281", "123456",
     {2004, 9, 5}, 13500, "34192252500000135001960025828101234561234550", "34191960052582810123545612345509225250000013500"},
    {"brcobranca Itaú tests, wallet 109 after the factor's restart", 341, "1248", "02124", "", "", "109", 1, "00010152", "",
     {2029, 5, 20}, 675787, "34194254800006757871090001015271248021246000", "34191090080101527124880212460002425480000675787"},
    // HSBC: registered (CSB) and without registration (CNR).
    {"tomas-stefano/boleto_bancario linha_digitavel tests, line 19", 399, "0054", "6666666", "", "", "CSB", 1, "1111122222", "", {2025, 2, 23}, 31155,
     "39998100100000311551111122222500546666666001", "39991111192222250054266666660015810010000031155"},
    {"tomas-stefano/boleto_bancario hsbc tests, line 67", 399, "0001", "", "3485910", "", "CNR", 0, "0000000043862", "", {2024, 2, 18}, 374058,
     "39991963000003740583485910000000004386204942", "39993485961000000000943862049426196300000374058"},
    // Sicoob.
    {"Brunomm/br_boleto sicoob_test.rb#L127", 756, "3069", "", "0828190", "", "1", 1, "0010010", "", {2020, 2, 17}, 9301578,
     "75699816800093015781306901082819000100107001", "75691306980108281900201001070018981680009301578"},
    {"Brunomm/br_boleto sicoob_test.rb#L140", 756, "3069", "", "0828190", "", "1", 1, "0015679", "", {2016, 9, 1}, 40850,
     "75694690400000408501306901082819000156790001", "75691306980108281900201567900012469040000040850"},
    {"eduardokum/laravel-boleto UtilTest.php#L164", 756, "1111", "", "0123123", "", "1", 1, "0000001", "", {2023, 11, 16}, 10000,
     "75691953600000100001111101012312300000016001", "75691111100101231230000000160010195360000010000"},
};

// The real codes of banks this module issues no boleto for: only their line against their bar code.
inline const struct { const char *fonte; const char *barras; const char *linha; } kSoConversao[] = {
    {"openboleto/openboleto UniprimeTest.php#L38", "08493556500000010501172090012345678904030050", "08491172059001234567589040300504355650000001050"},
    {"tomas-stefano/boleto_bancario linha_digitavel tests, line 13", "99991101200000350007772130530150081897500000", "99997772133053015008218975000003110120000035000"},
    {"tomas-stefano/boleto_bancario linha_digitavel tests, line 25", "10491107400000160000001100128701000901200200", "10490001180012870100009012002003110740000016000"},
    {"tomas-stefano/boleto_bancario banrisul tests, line 123", "04197246200000005002110000000012283256304168", "04192110080000001228632563041683724620000000500"},
    {"tomas-stefano/boleto_bancario real tests, line 99", "35699145600000035000501670325510000000003020", "35690501687032551000900000030205914560000003500"},
    {"tomas-stefano/boleto_bancario sicredi tests, line 144", "74894330900008013653115387264581363462918104", "74893115358726458136134629181040433090000801365"},
    {"Brunomm/br_boleto cecred_test.rb#L99", "08595816800093015780828198975599800001001006", "08590828109897559980800010010064581680009301578"},
    {"Brunomm/br_boleto cecred_test.rb#L111", "08596690400000408500828198975599800001567906", "08590828109897559980800015679061669040000040850"},
    {"Brunomm/br_boleto sicredi_test.rb#L120", "74897816800093015781116210010030696682819108", "74891116201001003069966828191081781680009301578"},
    {"Brunomm/br_boleto sicredi_test.rb#L134", "74892690400000408501116215679230696682819106", "74891116201567923069666828191065269040000040850"},
    {"Brunomm/br_boleto unicred_test.rb#L110", "13691816800093015783069000089755800000010010", "13693069050008975580500000100107181680009301578"},
    {"Brunomm/br_boleto unicred_test.rb#L122", "13699690400000408503069000089755800000015679", "13693069050008975580500000156794969040000040850"},
};

inline korva::fiscal_services::DadosBoleto dados(const CodigoReal &c)
{
    korva::fiscal_services::DadosBoleto d;
    d.conta.banco = QString::number(c.banco);
    d.conta.agencia = q(c.agencia);
    d.conta.conta = q(c.conta);
    d.conta.codigoCedente = q(c.cedente);
    d.conta.cedente7posicoes = c.banco == 104 && d.conta.codigoCedente.size() == 7;
    d.conta.codigoConvenio = q(c.convenio);
    d.conta.carteira = q(c.carteira);
    d.conta.cobrancaRegistrada = c.registrada;
    d.nossoNumero = q(c.nossoNumero);
    d.numeroDocumento = q(c.documento);
    d.dataVencimento = QDate(c.vencimento.ano, c.vencimento.mes, c.vencimento.dia);
    d.valor = double(c.centavos) / 100.0;
    return d;
}

// The same code as a title to print, with the table's payer and beneficiary.
inline korva::fiscal_services::TgbTitulo titulo(const CodigoReal &c)
{
    const bool cedente7 = c.banco == 104 && q(c.cedente).size() == 7;
    const Caso k{c.fonte, c.banco, c.agencia, "", c.conta, "", c.cedente, "", c.convenio, c.carteira, c.registrada, c.nossoNumero,
                 {c.vencimento.ano, c.vencimento.mes, c.vencimento.dia}, c.centavos, cedente7, "", "", "", c.barras, c.linha, ""};
    korva::fiscal_services::TgbTitulo gb = titulo(k);
    gb.NumeroDocumento = q(c.documento);
    return gb;
}

} // namespace korva::test
